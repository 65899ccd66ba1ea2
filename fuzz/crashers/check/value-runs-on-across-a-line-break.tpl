<CONST>MaxItems = 10;</CONST>
<COMPONENT CLASS="TShop" USES="SysUtils,Math,QVR_WCbox" PROPERTIES="Caption:string;Count:Integer">
<TYPE>
  TMode = (mRead, mWrite);
</TYPE>
<EVENT NAME="OnLogin" PARAMETERS="Sender: TObject; const User: string"/>
<EVENT NAME="OnCheck" Runit QVR_WCdeclaration ;
interface
USES 
classes,QVRBase,QVR_WCcart;
type
{Events: TShop}
 TOnLogin = procedure(Sender: TObject) of object;


{Component Definition: TShop}
TShop = class(TQVRObject)
private
  fCaption : string;
  fOnLogin : TOnLogin ;
  fCart : TCart;
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;
   procedure Hello;

published
 property Caption : string read fCaption write fCaption;
 property Cart : TCart read fCart write fCart;
 property OnLogin : TOnLogin read fOnLogin write fOnLPARAMS="ogin ;
end;


implementation
{Component Implementation: TShop}
procedure TShop.Hello;
begin
 Outputstream.write('Hi');

end;

 constructor TShop.create(Aowner:TComponent);
begin
inherited create(aowner);

{CREATE WEBCOMPONENT: Cart}fCart := TCart.create(self);
fCETURN="Boolean"/>
<h1>Shop</h1>
<WEBCOMPONENT NAME="Cart" CLASS="TCart" FILE="cart"/>
<WEBCOMPONENT NAME="Box" CLASS="TBox"/>
</COMPONENT>
<COMPONENT CLASS="TFooter" PROPERTIES=PARAMS="teger">
<WEBCOMPONENT NAME="Menu" CLASS="TMenu" FILE="menu"/x: Integer): Boolean;
begin
  Result := Index = 3;
end;

var
  Desk: TDesk;
  News: _QVRMain;

begin
  Desk := TDesk.Create;
  News := _QVRMain.Create(nil);
  trject; Index: Integer; const Text: string);
    function IsUrgent(Index: Integer): Boolean;
  end;

procedure TDesk.Announce(SenCaption:string;Count:Integer">
<TYPE>
  TMode = (mRead, mWrite);
</TYPE>
<EVENT NAME="¬‘³gin" PARAMETERS="Sender: TObject; con‹ßªŒšÀ string"/>.
<EVENT NAME="OnCheck" RETURN="art" CLASS="Tart.Start ;
end;
 destructor TShäCart" FILE="cart"/>
<WEBCOMPONENT NAME="BoxC "SLAS="TBox"/>
</COMPONENT>
<COMPONENT CLASS="TFooter" PROPERTIES="Year:Integer">
<WEBCOMPONENT NAME="Menu" CLASS="TMenu" FILE="menu"/>
<WEBCOMPONENT N<CONST>MaxItems = 05;</CONST>
<COMPONENT CLASS="TShop" USES="SysUtils,Math,QVR_WCbox" PROPERTIEdS="Caption:string;Count:Integer">
<TYPE>
  TMode = (mRead, mWrite);
</TYPE>
<EVENT NAME="OnLogin" PARAMETERS="Sender: TObject; const User: string"/>
<EVENT NAME="OnCheck" RETURN="Boolean"/>
<h1>Shop</hder: TObject; Index: Integer; const Text: string);
begin
  Outputstream.write('<!-- ' + IntToStr(Index) + ': ' + Text + ' -->' + #10);
end;

function TDesk.IsUrgent(Index: Integer): Booleaop.destroy;
beginn;
begin
  Result := Index = 3;
end
fCart.Pause;
fCart.Stop;
fCart.free;
inherited destroy;
end;
 procedure TShop.Execu;

var
  Desk: TDesk;
  News: _QVRMain;

begin
  Desk := TDesk.Create~ÿÿÿÿÿÿ÷;
  News := _QVRMain.Create(nil)>
<WEBCOMPONENT NAMte;
begin
fCart.execuE="Menu2" CLASS="TMenu" FILE="MENU"/>
<p>Footer</te;
end;


end.
p>
</COMPONENT>
