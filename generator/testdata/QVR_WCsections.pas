unit QVR_WCsections ;
interface
USES 
SysUtils,Math,QVR_WCbox,classes,QVRBase,QVR_WCcart,

QVR_WCmenu;
const
MaxItems = 10;
type

  TMode = (mRead, mWrite);

type
{Events: TShop}
 TOnLogin = procedure(Sender: TObject; const User: string) of object;
 TOnCheck = function:Boolean of object;


{Component Definition: TShop}
TShop = class(TQVRObject)
private
  fCaption : string;
  fCount : Integer;
  fOnLogin : TOnLogin ;
  fOnCheck : TOnCheck ;
  fCart : TCart;
  fBox : TBox;
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;

published
 property Caption : string read fCaption write fCaption;
 property Count : Integer read fCount write fCount;
 property Cart : TCart read fCart write fCart;
 property Box : TBox read fBox write fBox;
 property OnLogin : TOnLogin read fOnLogin write fOnLogin ;
 property OnCheck : TOnCheck read fOnCheck write fOnCheck ;
end;

{Events: TFooter}


{Component Definition: TFooter}
TFooter = class(TQVRObject)
private
  fYear : Integer;
  fMenu : TMenu;
  fMenu2 : TMenu;
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;

published
 property Year : Integer read fYear write fYear;
 property Menu : TMenu read fMenu write fMenu;
 property Menu2 : TMenu read fMenu2 write fMenu2;
end;

{Events: _QVRMain}


{Component Definition: _QVRMain}
_QVRMain = class(TQVRObject)
private
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;

published
end;


implementation
{Component Implementation: TShop}
 constructor TShop.create(Aowner:TComponent);
begin
inherited create(aowner);

{CREATE WEBCOMPONENT: Cart}fCart := TCart.create(self);
fCart.Start ;

{CREATE WEBCOMPONENT: Box}fBox := TBox.create(self);
fBox.Start ;
end;
 destructor TShop.destroy;
begin
fCart.Pause;
fCart.Stop;
fCart.free;
fBox.Pause;
fBox.Stop;
fBox.free;
inherited destroy;
end;
 procedure TShop.Execute;
begin
 Outputstream.write('<h1>Shop</h1>');
fCart.execute;
fBox.execute;
end;

{Component Implementation: TFooter}
 constructor TFooter.create(Aowner:TComponent);
begin
inherited create(aowner);

{CREATE WEBCOMPONENT: Menu}fMenu := TMenu.create(self);
fMenu.Start ;

{CREATE WEBCOMPONENT: Menu2}fMenu2 := TMenu.create(self);
fMenu2.Start ;
end;
 destructor TFooter.destroy;
begin
fMenu.Pause;
fMenu.Stop;
fMenu.free;
fMenu2.Pause;
fMenu2.Stop;
fMenu2.free;
inherited destroy;
end;
 procedure TFooter.Execute;
begin
fMenu.execute;
fMenu2.execute;
 Outputstream.write('<p>Footer</p>');
end;

{Component Implementation: _QVRMain}
 constructor _QVRMain.create(Aowner:TComponent);
begin
inherited create(aowner);
end;
 destructor _QVRMain.destroy;
begin
inherited destroy;
end;
 procedure _QVRMain.Execute;
begin
end;


end.
