unit QVR_WCdeclaration ;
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
 property OnLogin : TOnLogin read fOnLogin write fOnLogin ;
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
fCart.Start ;
end;
 destructor TShop.destroy;
begin
fCart.Pause;
fCart.Stop;
fCart.free;
inherited destroy;
end;
 procedure TShop.Execute;
begin
fCart.execute;
end;


end.
